#include "app/context/CompanyChoice.h"

#include "data/DataSet.h"

void chooseCompany(const DataSet &societes, WorkingContext &c)
{
    auto text = [&](const char *column) {
        Field *f = societes.isActive() ? societes.findField(QString::fromLatin1(column)) : nullptr;
        return f && societes.recNo() >= 0 ? f->asString() : QString();
    };
    c.companyIdentifier = text("IDENTIFIANT");
    c.companyKey = text("CLE");
    c.companyCategory = text("CATEGORIE");
    c.companyEstablishment = text("ETABSECONDAIRE");
    c.companyMatricule = c.companyIdentifier + c.companyKey + c.companyCategory + c.companyEstablishment;
    Field *year = societes.isActive() && societes.recNo() >= 0 ? societes.findField(QStringLiteral("EXERCICE")) : nullptr;
    c.fiscalYear = QString::number(year && !year->isNull() ? year->asInteger() : 0);
    c.companyStreet = text("RUE");
    c.companyActivity = text("ACTIVITE");
    c.companyName = text("RAISON_SOCIALE");
    c.companyCity = text("VILLE");
    c.companyPostalCode = text("CODEPOSTAL");
    c.companyStreetNumber = text("NUMERO");
}
