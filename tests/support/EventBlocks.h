#pragma once
#include "support/ImageBuilder.h"

#include <QByteArray>
#include <QList>
#include <utility>

// Event blocks of a detector memory image, for tests and benchmarks.
namespace imagebuild {

// An alarm- or trouble-event block: the log header, two unused bytes and
// the (sensor slot byte, status index) pairs, ended by FF when room is left.
// The gas list ends without scale words unless the header asks for them.
QByteArray EventBlock(const Header &h, const QList<std::pair<quint8, quint8>> &pairs);
// A power-event block: count number, date and type (1 on, else off).
QByteArray PowerBlock(quint16 logCnt, const QByteArray &date, quint8 type);

} // namespace imagebuild
