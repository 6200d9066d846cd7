#pragma once
#include <QByteArray>

namespace imagebuild {

// An interval-trend ring that makes a walk's look-ahead weigh the same
// readings over and over. From the ring's start: the head of a one-sensor
// log (CO in slot 0, end code 08, so scale words follow) and its first data
// block, readings of the same small word up to its page's end, the last
// three bytes erased; then copies of one packed page, one per page (255
// fill the whole ring). That page holds data blocks as the detector writes
// them, none running past the page's end, most opening with an event of all
// gases, and seven opening with an event of gas slot 0. Read from there as log heads,
// their gas codes and list end codes fall on record bytes: six such head
// readings, 26 bytes apart, are suffixes of one another and run across the
// page's end to a block on the next page, one more early in the page holds
// the six inside its own, and the page ends in two erased bytes. A walk that
// weighs each nested head reading afresh does work that grows some 64 times
// with every page.
// The bytes of the ring from its first page on: 256 * (copies + 1).
QByteArray ChainRing(int copies);

} // namespace imagebuild
