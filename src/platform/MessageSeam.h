#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace km {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };

// A font as the font dialog offers and returns it.
struct FontChoice {
    QString face;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontChoice &) const = default;
};

// Every message box and file dialog of the program goes through this seam.
// The program installs the widget implementation at start; tests install a
// ScriptedMessages and answer from a queue.
class MessageSeam {
public:
    virtual ~MessageSeam() = default;
    virtual MsgAnswer show(const QString &text, const QString &title, MsgButtons buttons, MsgIcon icon) = 0;
    // A message with an Ok button that does not block: it returns at once and
    // the box stays until the user closes it. For messages shown while the
    // link waits, whose loop a modal box would hold up.
    virtual void notify(const QString &text, const QString &title, MsgIcon icon) = 0;
    // Empty result means the user cancelled. selectedFilter, when given,
    // names the filter the dialog opens on and receives the one chosen.
    virtual QString openFileName(const QString &title, const QString &dir, const QString &filter,
                                 QString *selectedFilter = nullptr) = 0;
    // selectedFilter, when given, receives the filter the user chose (one
    // entry of the ";;"-separated filter); confirmOverwrite asks before an
    // existing file is chosen.
    virtual QString saveFileName(const QString &title, const QString &dir, const QString &filter,
                                 QString *selectedFilter = nullptr, bool confirmOverwrite = true) = 0;
    // The font and colour dialogs, opened on the current choice. False: the
    // user cancelled and the choice is unchanged. Colours have red in the low byte.
    virtual bool chooseFont(FontChoice &font, const QString &title) = 0;
    virtual bool chooseColor(quint32 &bgr, const QString &title) = 0;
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
    void notify(const QString &text, const QString &title, MsgIcon icon) override
    {
        notified.append({text, title, MsgButtons::Ok, icon});
    }
    QString openFileName(const QString &title, const QString &dir, const QString &filter,
                         QString *selectedFilter = nullptr) override;
    QString saveFileName(const QString &title, const QString &dir, const QString &filter,
                         QString *selectedFilter = nullptr, bool confirmOverwrite = true) override;
    bool chooseFont(FontChoice &font, const QString &title) override;
    bool chooseColor(quint32 &bgr, const QString &title) override;

    // Messages shown without blocking, in order.
    QList<Shown> notified;
    QList<MsgAnswer> answers;
    QStringList files;
    // The filter chosen with each saved file; the first of the filter when empty.
    QStringList filters;
    // The filter each file dialog opened on, in order.
    QStringList openedOn;
    // The overwrite switch of each save dialog asked, in order.
    QList<bool> overwriteSwitches;
    // Answers of the font and colour dialogs; an empty queue or nullopt cancels.
    QList<std::optional<FontChoice>> fonts;
    QList<std::optional<quint32>> colors;
    QList<Shown> shown;
    QStringList texts() const;
};

} // namespace km
