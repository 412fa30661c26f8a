#ifndef CNFNUMBERTEXT_P_H
#define CNFNUMBERTEXT_P_H

#include <QString>

// Numbers as a ".cnf" file writes them: ASCII digits with an optional sign,
// for seconds also one decimal. Digit strings of any length are read without
// overflow; what does not fit an int is reported as out of range.
class CnfNumberText
{
public:
    enum Result { Ok, NotANumber, OutOfRange };

    // A whole number such as "12", "-5" or "+3", read from the bytes of a
    // token as the file holds them (a byte beyond ASCII is no digit).
    static Result parseWhole(QLatin1String text, int* value);
    // Seconds with at most one decimal ("90", "90.5"), as tenths of a second.
    static Result parseTenths(QLatin1String text, int* tenths);
};

#endif // CNFNUMBERTEXT_P_H
