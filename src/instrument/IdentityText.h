#pragma once
#include <QString>

// Identity texts of the instrument: trimmed, and an empty one as its dashes.
// Stand-in until the shared utilities module offers EmptyAsDashes; then this
// forwards to it (same kinds: 0 user, 1 station, 2 serial, 3 dummy serial).
namespace km::instrument {

enum class IdentityKind { User = 0, Station = 1, Serial = 2, DummySerial = 3 };

inline QString IdentityText(const QString &text, IdentityKind kind)
{
    const QString t = text.trimmed();
    if (!t.isEmpty())
        return t;
    const int width = (kind == IdentityKind::User || kind == IdentityKind::Station) ? 16 : 20;
    return QString(width, QLatin1Char('-'));
}

} // namespace km::instrument
