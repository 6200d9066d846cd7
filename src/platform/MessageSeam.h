#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace km {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };

// Every message box and file dialog of the program goes through this seam.
// The program installs the widget implementation at start; tests install a
// ScriptedMessages and answer from a queue.
class MessageSeam {
public:
    virtual ~MessageSeam() = default;
    virtual MsgAnswer show(const QString &text, const QString &title, MsgButtons buttons, MsgIcon icon) = 0;
    // Empty result means the user cancelled.
    virtual QString openFileName(const QString &title, const QString &dir, const QString &filter) = 0;
    virtual QString saveFileName(const QString &title, const QString &dir, const QString &filter) = 0;
};

MessageSeam &Messages();
// Installs a seam (not owned); nullptr restores the default, which logs the
// message and answers with the first button (Ok or Yes) and no file.
void InstallMessages(MessageSeam *seam);

// Test seam: records what was shown and answers from queues; when a queue is
// empty it answers Ok/Yes and no file.
class ScriptedMessages : public MessageSeam {
public:
    struct Shown {
        QString text;
        QString title;
        MsgButtons buttons;
        MsgIcon icon;
    };
    ScriptedMessages() { InstallMessages(this); }
    ~ScriptedMessages() override { InstallMessages(nullptr); }
    ScriptedMessages(const ScriptedMessages &) = delete;
    ScriptedMessages &operator=(const ScriptedMessages &) = delete;

    MsgAnswer show(const QString &text, const QString &title, MsgButtons buttons, MsgIcon icon) override;
    QString openFileName(const QString &title, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &dir, const QString &filter) override;

    QList<MsgAnswer> answers;
    QStringList files;
    QList<Shown> shown;
    QStringList texts() const;
};

} // namespace km
