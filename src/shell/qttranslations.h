#pragma once

// Qt's own dialogs (files, printing, the standard buttons) in Chinese: installs the system's
// qtbase_zh_CN translation (Debian package qt6-translations-l10n). False when it is missing;
// the program then runs with Qt's English texts.
bool InstallQtTranslations();
