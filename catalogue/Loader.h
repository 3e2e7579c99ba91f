#pragma once

// Loading the catalogue from the data folder.
//
// Every entry of the folder whose name ends in ".txt" in any letter case (folders and hidden
// entries included) becomes one phone, in ascending order of the upper-cased names: its data
// file read whole and parsed, its photo's hexadecimal text decoded and its JPEG header read,
// then the four leading rows put in front of its lines, the three prices from the price list.
//
// The data files are read and parsed on a pool of threads while the calling thread takes the
// phones in catalogue order, so the result is the one a load of one file after the other gives:
// the first error in catalogue order ends the load where it happened, with the phones before it
// kept and its own message. Files after it may have been read ahead; nothing of them is kept.
//
// The scratch file folder + "temp.jpg" ends up holding the photo bytes of the last phone whose
// photo reached it, as it would had every phone written it in turn. It is written for the first
// phone, before that phone's prices are asked for, and once more when the load ends, for the last
// phone; the writes in between would only be overwritten unseen. The scratch file serves nothing
// the user sees (the photos are read from memory), so a scratch file that cannot be written (a
// read-only folder) does not end the load: every phone is loaded, no further write is tried, and
// ScratchFileError with the first write's error is raised once the load is done. Should another
// error end the load as well, that error is raised with the scratch file's message in front of its
// own (an AppError; any other error as it was).
//
// The price list is read once, at the start, but its error is raised where the first phone
// asks for a price. An empty or missing data folder reads no price list.

#include "catalogue/udmData.h"

namespace catalogue {

// Appends the phones of folder to phones with their prices from priceFile; threads is the
// number of threads that read the data files (0: one per core, 1: the calling thread alone).
// Raises the loading error (AppError, or whatever reading raised) after appending the phones
// before it; ScratchFileError after appending every phone.
void loadPhones(const QString &folder, const QString &priceFile, TPhoneList &phones, int threads);

} // namespace catalogue
