// File Open, shared by the main frame (no document window active) and the
// document (one is): the Open dialog for image files, then the application
// opens the chosen file, or activates the window that already shows it.
#pragma once

// The filter list of the Open dialog: pairs of description and pattern, each
// zero-terminated, ended by an extra zero; the first pair is selected.
extern const char16_t kImageFileFilter[];

// Shows the dialog; cancelling it does nothing.
void PromptAndOpenImageFile();
