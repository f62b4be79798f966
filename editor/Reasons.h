#pragma once

#include <QString>
#include <string>

// The window's wording of why a file was not written, cut, renamed or put back.

// A reason code of the shared commands (commands/ReadCheck.h): the system's error number, the
// platform layer's or the commands' own.
QString FrenchReason(int code);

// Why a file could not be taken when it was loaded (it could not be read, or holds no MPEG
// audio): the same codes, said of reading.
QString FrenchLoadReason(int code);

// A reason code of a row's file; a row passed over at load (loadCode not 0) says so with why.
QString FrenchRowReason(int code, int loadCode);

// A reason the journal gives for a file it did not put back. Each known reason has its French
// text here; one not yet known shows as the journal gave it.
QString FrenchJournalReason(const std::string& reason);
