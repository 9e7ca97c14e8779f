#pragma once

// Qt's own texts (file dialogs, the edit menu of text fields, standard buttons, the calendar) in
// Chinese, as the rest of the interface, whatever the machine's language. Dates keep the program's own
// formats, which every control sets itself. Called once the application exists; true when Qt's
// translations were found (the package qt6-translations-l10n).
namespace QtTexts {

bool Install();

} // namespace QtTexts
