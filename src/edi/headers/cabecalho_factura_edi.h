#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace wd::edi {

// The EDI header data of a customer invoice as the customer's defaults give
// them: the boxes' texts by control name (the design values "PT", "TD", "1"
// for a customer without its EDI row), the boxes its ask flags make
// editable, the free texts' length and whether the user must see them.
struct CabecalhoFacturaEdi {
    QString cliente;
    QString descricao;
    QString ean;
    QMap<QString, QString> valores;
    QSet<QString> pedidos;
    int comprimentoTextos = 70;
    bool mostra = false;

    QString texto(const QString &controlo) const { return valores.value(controlo); }
};

// Every box of the invoice form, in tab order.
const QStringList &caixasCabecalhoFactura();

// Loads the customer's defaults; every statement that fails is skipped, an
// ask flag that cannot be read counts as set, and the two dates come back
// as eight digits or blank.
CabecalhoFacturaEdi carregaCabecalhoFactura(const QString &strCliente, const QString &strNumEncCliente,
                                            const QString &strNumEnc_CliMovEnc);

// A loading or unloading date as eight digits ddmmyyyy, or blank: completed
// from today ("--" is today); an impossible date says "Data Inválida!" and
// gives blank.
QString normalizaDataCabecalho(const QString &texto);

} // namespace wd::edi
