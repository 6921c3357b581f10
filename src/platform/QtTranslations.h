#pragma once

// Loads Qt's own Chinese translations, so message boxes and file dialogs show their
// standard buttons in the program's language. False (and a warning) when they are not
// installed: the program goes on with Qt's English texts.
bool InstallQtTranslations();
