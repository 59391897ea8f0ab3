#pragma once
// Making a word-processor document from a window: the template check, the
// folder the document goes to, and the word processor's work with the
// window's wait label shown meanwhile.
#include "platform/wordproc/DocumentJob.h"

#include <QString>

class QLabel;

namespace records {

// True when the template exists; otherwise tells the user which file is
// missing. Only the operation stops: the program and open windows stay.
bool TemplatePresent(const QString &path);

// True when the folder exists or could be made; otherwise tells the user.
bool FolderReady(const QString &path);

// Makes the document and shows it in the word processor, with the wait label
// and a wait cursor up meanwhile. A target another office holds open (its
// lock file names a live holder) is left alone: the user is told who holds
// it, and nothing is written. A document of the target's name that the
// word processor shows is closed first; when it holds unsaved changes the
// user is asked, and a "no" ends here with nothing written. Returns the
// failure's text (empty on success or when the user declined); the caller
// reports it.
QString ProduceDocument(const wordproc::DocumentJob &job, QLabel *waitLabel);

} // namespace records
