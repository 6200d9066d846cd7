/*
 * A base template for log collections that owns its records. It keeps key/record entries in a
 * vector in the order they were added, and a hash from each key to its vector index for direct
 * look-up by key. Positions count from 1 over the vector. The selected record is remembered by its
 * key, not by a pointer, so SelectedItem gives nullptr while no record holds that key. The record
 * type must provide setKey, setSeqNo, setModelName, setError and setInstrument.
 */
#pragma once
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class clsInstrument;

// An ordered collection of log records with text keys (positions from 1), as
// every log collection keeps them. Item gives nullptr when there is no such
// record; Add with a key already present gives nullptr and adds nothing.
template <typename Record>
class LogCollection {
public:
    virtual ~LogCollection() = default;

    QString ModelName() const { return m_modelName; }
    void setModelName(const QString &name) { m_modelName = name; }
    clsInstrument *Instruments() const { return m_instruments; }
    void setInstruments(clsInstrument *instrument) { m_instruments = instrument; }
    QString MessageString() const { return m_message; }
    void setMessageString(const QString &text) { m_message = text; }
    QString FailLine() const { return m_failLine; }
    void setFailLine(const QString &text) { m_failLine = text; }

    // A new record takes the collection's model name and starts with no error. Its instrument is
    // set only when the collection has one. Records live behind unique_ptr, so the returned
    // pointer stays valid as the vector grows, until that record is removed or the collection
    // cleared.
    Record *Add(const QString &key, qint64 seqNos)
    {
        if (m_index.contains(key))
            return nullptr;
        auto record = std::make_unique<Record>();
        record->setKey(key);
        record->setSeqNo(seqNos);
        record->setModelName(m_modelName);
        record->setError(false);
        if (m_instruments)
            record->setInstrument(m_instruments);
        m_index.insert(key, m_items.size());
        m_items.push_back({key, std::move(record)});
        return m_items.back().record.get();
    }
    // The record under key, added (SeqNo 0, the collection's instrument) when missing.
    Record *ItemOrAdd(const QString &key)
    {
        Record *record = Item(key);
        if (!record) {
            // Add cannot refuse here, because Item found no record under this key. The instrument
            // is set again so that a null collection instrument is passed on as well.
            record = Add(key, 0);
            record->setInstrument(m_instruments);
        }
        return record;
    }
    Record *Item(int position) const
    {
        // Example: with three records, Item(1) is the first and Item(3) the last, while Item(0)
        // and Item(4) give nullptr.
        return (position >= 1 && size_t(position) <= m_items.size()) ? m_items[size_t(position - 1)].record.get()
                                                                      : nullptr;
    }
    Record *Item(const QString &key) const
    {
        const auto it = m_index.constFind(key);
        return it == m_index.cend() ? nullptr : m_items[*it].record.get();
    }
    int Count() const { return int(m_items.size()); }
    // removeAt always returns true, so false means only an out-of-range position or an unknown
    // key.
    bool Remove(int position) { return position >= 1 && size_t(position) <= m_items.size() && removeAt(size_t(position - 1)); }
    bool Remove(const QString &key)
    {
        const auto it = m_index.constFind(key);
        return it != m_index.cend() && removeAt(*it);
    }
    void Clear()
    {
        m_items.clear();
        m_index.clear();
        m_selected.clear();
    }
    Record *SelectedItem() const { return m_selected.isEmpty() ? nullptr : Item(m_selected); }
    void setSelectedItem(const Record *record) { m_selected = record ? keyOf(record) : QString(); }

    // Iteration in collection order.
    struct Entry {
        QString key;
        std::unique_ptr<Record> record;
    };
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

protected:
    // A linear search. It gives an empty key for a record not in this collection, so selecting
    // such a record clears the selection.
    QString keyOf(const Record *record) const
    {
        for (const Entry &e : m_items)
            if (e.record.get() == record)
                return e.key;
        return {};
    }

private:
    bool removeAt(size_t at)
    {
        // Every entry after the erased one moves down one place, which leaves the stored indexes
        // stale. The index is therefore rebuilt in full, a pass over all entries for each removal.
        m_items.erase(m_items.begin() + qsizetype(at));
        m_index.clear();
        for (size_t k = 0; k < m_items.size(); ++k)
            m_index.insert(m_items[k].key, k);
        return true;
    }

    std::vector<Entry> m_items;
    // Maps a key to its place in m_items. Each change to m_items must keep this in step.
    QHash<QString, size_t> m_index;
    QString m_modelName;
    clsInstrument *m_instruments = nullptr;
    QString m_message;
    QString m_failLine;
    QString m_selected;
};
