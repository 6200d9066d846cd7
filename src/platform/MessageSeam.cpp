#include "platform/MessageSeam.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMessages, "km.messages")

namespace km {

namespace {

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
        qCWarning(lcMessages) << title << text;
        return firstButton(buttons);
    }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
};

MessageSeam *g_seam = nullptr;

} // namespace

MessageSeam &Messages()
{
    static DefaultMessages fallback;
    return g_seam ? *g_seam : fallback;
}

void InstallMessages(MessageSeam *seam)
{
    g_seam = seam;
}

MsgAnswer ScriptedMessages::show(const QString &text, const QString &title, MsgButtons buttons, MsgIcon icon)
{
    shown.append({text, title, buttons, icon});
    if (!answers.isEmpty())
        return answers.takeFirst();
    return firstButton(buttons);
}

QString ScriptedMessages::openFileName(const QString &, const QString &, const QString &)
{
    return files.isEmpty() ? QString() : files.takeFirst();
}

QString ScriptedMessages::saveFileName(const QString &, const QString &, const QString &)
{
    return files.isEmpty() ? QString() : files.takeFirst();
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const auto &s : shown)
        out << s.text;
    return out;
}

} // namespace km
