#pragma once
// The program's date format, set over the locale's in the process-wide formats:
// the date line of a printed page is written in it.

// Dates print as day.month.year with two-digit day and month and four-digit year;
// the time keeps the locale's format.
void InitDateFormat();
