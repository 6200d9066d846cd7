#pragma once

// Qt's own texts (the standard buttons of message boxes, the file dialogs)
// in the program's language, from the translations Qt installs with it.
namespace km {

// Installs Qt's translation for Japanese (japanese true) or removes the one
// installed before (English needs none). False when Japanese is asked for
// and Qt's translation is not installed on this system: Qt's texts then stay
// English.
bool InstallQtTranslation(bool japanese);

} // namespace km
