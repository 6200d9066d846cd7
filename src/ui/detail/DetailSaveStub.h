#pragma once
#include <QImage>
#include <QString>

class QWidget;
class clsAlarm;

// Stand-in for the save functions until they land; nothing is written.
namespace detail {
enum class SaveOutcome { Saved, Declined, Ended };
inline SaveOutcome SaveDetailText(QWidget *, const clsAlarm &, qint64, const QString &) { return SaveOutcome::Ended; }
inline SaveOutcome SaveDetailBitmap(QWidget *, const QImage &) { return SaveOutcome::Ended; }
} // namespace detail
