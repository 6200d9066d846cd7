/*
 * Routes every message box and dialog through one installed seam, or through a default that logs
 * the message and answers without asking. Messages() reads the installed pointer on each call.
 * ScriptedMessages records each call in its public lists and takes answers from its queues front
 * to back. An empty queue falls back to the first button, no file, or a cancel.
 */
#include "platform/MessageSeam.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMessages, "km.messages")

namespace km {

namespace {

// Maps a button set to its first button: Yes for YesNo and YesNoCancel, Retry for RetryCancel, Ok
// for Ok and OkCancel.
MsgAnswer firstButton(MsgButtons b)
{
    switch (b) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgAnswer::Yes;
    case MsgButtons::RetryCancel:
        return MsgAnswer::Retry;
    default:
        return MsgAnswer::Ok;
    }
}

class DefaultMessages : public MessageSeam {
public:
    MsgAnswer show(const QString &text, const QString &title, MsgButtons buttons, MsgIcon) override
    {
        // Logged at warning level under km.messages, so the text is still seen when no widget seam
        // is installed.
        qCWarning(lcMessages) << title << text;
        return firstButton(buttons);
    }
    void notify(const QString &text, const QString &title, MsgIcon) override { qCWarning(lcMessages) << title << text; }
    // An empty name tells the caller the dialog was cancelled; false leaves the font or colour
    // unchanged.
    QString openFileName(const QString &, const QString &, const QString &, QString *) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &, QString *, bool) override { return {}; }
    bool chooseFont(FontChoice &, const QString &) override { return false; }
    bool chooseColor(quint32 &, const QString &) override { return false; }
};

MessageSeam *g_seam = nullptr;

} // namespace

MessageSeam &Messages()
{
    static DefaultMessages fallback;
    // The fallback is a function-local static, built on first use and never replaced.
    return g_seam ? *g_seam : fallback;
}

void InstallMessages(MessageSeam *seam)
{
    g_seam = seam;
}

MsgAnswer ScriptedMessages::show(const QString &text, const QString &title, MsgButtons buttons, MsgIcon icon)
{
    shown.append({text, title, buttons, icon});
    // Each show call consumes one queued answer, in the order queued.
    if (!answers.isEmpty())
        return answers.takeFirst();
    return firstButton(buttons);
}

namespace {
QString FirstFilter(const QString &filter)
{
    // Takes the text before the first ";;", e.g. "Logs (*.log);;All (*)" gives "Logs (*.log)"; a
    // filter without ";;" comes back whole.
    return filter.section(QStringLiteral(";;"), 0, 0);
}
} // namespace

QString ScriptedMessages::openFileName(const QString &, const QString &, const QString &filter,
                                      QString *selectedFilter)
{
    // Records the filter the dialog would open on: the caller's non-empty selection, else the
    // first filter entry.
    openedOn.append(selectedFilter && !selectedFilter->isEmpty() ? *selectedFilter : FirstFilter(filter));
    return files.isEmpty() ? QString() : files.takeFirst();
}

QString ScriptedMessages::saveFileName(const QString &, const QString &, const QString &filter,
                                      QString *selectedFilter, bool confirmOverwrite)
{
    openedOn.append(selectedFilter && !selectedFilter->isEmpty() ? *selectedFilter : FirstFilter(filter));
    // The overwrite switch is recorded even when the file queue is empty and the dialog answers as
    // cancelled.
    overwriteSwitches.append(confirmOverwrite);
    if (files.isEmpty())
        return QString();
    // A queued filter is taken only when a file is also returned, so the two queues stay paired.
    const QString chosen = filters.isEmpty() ? FirstFilter(filter) : filters.takeFirst();
    if (selectedFilter)
        *selectedFilter = chosen;
    return files.takeFirst();
}

bool ScriptedMessages::chooseFont(FontChoice &font, const QString &)
{
    // A queued nullopt is consumed and cancels just as an empty queue does, leaving the caller's
    // font untouched.
    const std::optional<FontChoice> answer = fonts.isEmpty() ? std::nullopt : fonts.takeFirst();
    if (answer)
        font = *answer;
    return answer.has_value();
}

bool ScriptedMessages::chooseColor(quint32 &bgr, const QString &)
{
    const std::optional<quint32> answer = colors.isEmpty() ? std::nullopt : colors.takeFirst();
    if (answer)
        bgr = *answer;
    return answer.has_value();
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const auto &s : shown)
        out << s.text;
    return out;
}

} // namespace km
