#pragma once
#include <QByteArray>
#include <QChar>
#include <QString>

// Windows-1252, the code page of texts written by older installations: one
// byte is one character, and only the bytes 0x80..0x9F differ from Latin-1.
namespace modCodePage {

QChar Windows1252Char(unsigned char byte);
QString DecodeWindows1252(const QByteArray &bytes);

} // namespace modCodePage
