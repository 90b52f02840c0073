#pragma once
// The print database the program carries is enciphered with this password,
// which is also the default of the program's print database password
// setting: the two must agree for the copy written at start-up to open.

inline constexpr char kPrintDatabasePasswordDefault[] = "58KTR";
