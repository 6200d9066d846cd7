#pragma once
#include <QtGlobal>

#include <span>

namespace modMain {

// One id of the string table. A null text means the id has no text in that
// language (the Japanese-only label row).
struct StringEntry {
    quint16 id;
    const char *english; // UTF-8
    const char *japanese; // UTF-8
};

// The whole table, ids ascending.
std::span<const StringEntry> StringTable();

} // namespace modMain
