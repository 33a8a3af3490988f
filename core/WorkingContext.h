#pragma once

#include <QString>

// The company and fiscal year being worked on, copied as stored from the
// chosen SOCIETE row; empty until a company is chosen.
struct WorkingContext
{
    QString companyIdentifier; // IDENTIFIANT
    QString companyKey; // CLE
    QString companyCategory; // CATEGORIE
    QString companyEstablishment; // ETABSECONDAIRE
    QString companyMatricule; // the four above, run together
    QString fiscalYear; // EXERCICE, "0" when the company has none
    QString companyName; // RAISON_SOCIALE
    QString companyActivity; // ACTIVITE
    QString companyStreet; // RUE
    QString companyStreetNumber; // NUMERO
    QString companyPostalCode; // CODEPOSTAL
    QString companyCity; // VILLE
};
