#include "ui/main/frmMain.h"

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("KM-7160  - Data Logger Management Program"));
    resize(512, 384);
}
