#pragma once
#include <QtGlobal>

#include <functional>
#include <vector>

// The event table of one event log. It grows as entries are written: a block
// holds a few events, and a table made whole for each of hundreds of blocks
// would be megabytes of fresh memory for every import. An entry not written
// since the table was made reads as the cleared entry, as a whole table
// cleared entry by entry would hold it.
template <typename Entry>
class EntryTable {
public:
    Entry at(qsizetype index) const { return index < qsizetype(m_written.size()) ? m_written[size_t(index)] : m_cleared; }
    Entry &write(qsizetype index)
    {
        if (index >= qsizetype(m_written.size()))
            m_written.resize(size_t(index) + 1, m_cleared);
        return m_written[size_t(index)];
    }
    // Clears the entries below reach with clearOne; cleared is the entry
    // clearOne makes of a new one.
    void clear(qsizetype reach, const Entry &cleared, const std::function<void(Entry &)> &clearOne)
    {
        m_cleared = cleared;
        for (qsizetype k = 0; k < qMin(reach, qsizetype(m_written.size())); ++k)
            clearOne(m_written[size_t(k)]);
    }

private:
    std::vector<Entry> m_written;
    Entry m_cleared{};
};
