// Format ids of the document files and the results their readers and writers
// give, shared by the document buffer and the format codecs.
#pragma once

// Format ids of the document files, chosen by extension.
enum DocFormatId {
    kFormatKq = 0,
    kFormatKq2 = 1,
    kFormatKq1 = 2,
    kFormatBse = 3,
    kFormatBes = 4,
    kFormatBet = 5,
    kFormatNab = 6,
    kFormatNb = 7,
    kFormatTxn = 8,
    kFormatKan = 9,
    kFormatBlt = 10,
    kFormatBlf = 11,
    kFormatBmt = 12,
    kFormatRecovery = 13,  // the native layout with the recovery tag; no extension
    kFormatCount = 14,     // ids below this have a reader
    // The converter's two output formats, written but never read: NABCC text
    // as the TXN writer makes it, and NABCC pages as the BSE writer makes them.
    kFormatBrl = 14,
    kFormatBrf = 15,
    kWritableFormatCount = 16,
};

// Results shared by every reader and writer.
enum FormatResult {
    kFmtCannotOpen = -1,
    kFmtLimit = 0,        // the note-taker writer's record limit
    kFmtOk = 1,
    kFmtStoreFull = 2,
    kFmtWriteError = 3,
    kFmtBadHeader = 4,
    kFmtNativeFile = 5,   // a native document given to the second native format's reader
};
