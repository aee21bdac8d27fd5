#pragma once

// The categories by which the current staff are counted, in the order of the main window's
// statistics menu.
enum class StatCategory {
    Department,
    Technical,
    Business,
    WorkType,
    Polity,
    Marriage,
    Literacy,
    Specialty,
    Sex,
    Nation,
    Age,
    ServiceHere, // years of service in this organisation (bdwgl)
    TotalService, // total years of service (gl)
};
