#pragma once

#include <QString>

// How many numbered entries a page reads for the count its file states. The count is taken as
// it is, down to 0 for a negative one, but never past what the file could hold: the larger of
// the page's own limit (its count field's maximum) and the number of lines in the file. A file
// that states two thousand million entries in a few bytes makes a page of a few rows, not a
// program that fills its memory, and adding one to the result never overflows.
int EntryCount(const QString &fileName, int statedCount, int pageLimit);
