#pragma once
#include "platform/MessageSeam.h"

class QWidget;

namespace km {

// The program's message seam: message boxes and file dialogs on screen.
// The program installs one at start (InstallMessages) and keeps it for the run.
class WidgetMessages : public MessageSeam {
public:
    explicit WidgetMessages(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    MsgAnswer show(const QString &text, const QString &title, MsgButtons buttons, MsgIcon icon) override;
    void notify(const QString &text, const QString &title, MsgIcon icon) override;
    QString openFileName(const QString &title, const QString &dir, const QString &filter,
                         QString *selectedFilter = nullptr) override;
    QString saveFileName(const QString &title, const QString &dir, const QString &filter,
                         QString *selectedFilter = nullptr, bool confirmOverwrite = true) override;
    bool chooseFont(FontChoice &font, const QString &title) override;
    bool chooseColor(quint32 &bgr, const QString &title) override;

private:
    QWidget *m_parent;
};

} // namespace km
