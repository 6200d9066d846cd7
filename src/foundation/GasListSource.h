#pragma once
#include <QVariant>

// Anything that describes its gas channels the way a log record does: the
// instrument object and the log classes of every kind. The gas titles and
// the value texts read a channel's fields through it, whatever the object.
class GasListSource {
public:
    virtual ~GasListSource() = default;

    // One field of a channel's gas record: item 0 the gas name (text), 1 the
    // full scale (single), 3 the number of decimals, 4 the unit text; the
    // other items are the record's further fields. An item number the record
    // lacks gives a null variant (GasListNull()); a channel outside the
    // record table gives an invalid (empty) variant.
    virtual QVariant GasListInfo(int channel, int item) const = 0;

protected:
    GasListSource() = default;
    GasListSource(const GasListSource &) = default;
    GasListSource &operator=(const GasListSource &) = default;
};

// The "null" answer of GasListInfo, kept apart from the empty (invalid) one.
inline QVariant GasListNull()
{
    return QVariant::fromValue(nullptr);
}

inline bool IsGasListNull(const QVariant &v)
{
    return v.isValid() && v.typeId() == QMetaType::Nullptr;
}
