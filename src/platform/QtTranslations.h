#pragma once

// Loads Qt's own Chinese translations, so message boxes and file dialogs show their
// standard buttons in the program's language, and makes Chinese (China) the default
// locale. False (and a warning) when the translations are not installed: the program goes
// on with Qt's English texts.
bool InstallQtTranslations();
