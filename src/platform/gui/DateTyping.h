#pragma once
// Typing a date or a time into a picker the way it is written on paper.
class QDateTimeEdit;

// In the picker a date or time may be typed with its separators
// ("1968-02-28", "2026-12-10 09:05") as well as digits alone: a separator
// typed right after a part filled up (and the picker moved on by itself) is
// taken as that same step; one typed after a shorter part moves on to the next
// part. Typing over a selection of several parts (Ctrl+A) starts at the first
// of them. A typing that names no such day or time ("1969-02-29", "25:00") is
// refused whole, instead of the picker turning it into another date: the
// field shows again what it showed before it, the rest of that typing is
// ignored until a click or another key, and a hint under the field names what
// was typed.
//
// A picker that shows no date (its special value text on its minimum) stays
// so until the user picks a day: typing or stepping starts from today, a day
// clicked in the calendar takes it, and a calendar left with Esc keeps the
// field empty. The calendar opens on today's month.
void TypeDatesAsWritten(QDateTimeEdit *picker);

// True while the picker shows its special value text instead of a date.
bool ShowsNoDate(const QDateTimeEdit *picker);
