#ifndef SUMOTEXT_P_H
#define SUMOTEXT_P_H

#include <QCoreApplication>

namespace Tesmo {

// The translation context of every message of the SUMO reader: errors,
// report lines and notes are SumoText::tr("...").
class SumoText
{
    Q_DECLARE_TR_FUNCTIONS(Tesmo::SumoNetworkReader)
};

} // namespace Tesmo

#endif // SUMOTEXT_P_H
