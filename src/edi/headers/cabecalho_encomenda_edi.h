#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace wd::edi {

// The EDI header data of an order as the supplier's defaults and the order
// give them: the controls' texts by name (the combos' texts included), the
// boxes its ask flags unlock, the free texts' length and whether the user
// must see them.
struct CabecalhoEncomendaEdi {
    QString parceiro;
    QString descricao;
    QString ean;
    QMap<QString, QString> valores;
    QSet<QString> pedidos;
    int comprimentoTextos = 70;
    bool mostra = false;

    QString texto(const QString &controlo) const { return valores.value(controlo); }
};

// The text boxes of the order form in tab order (the combos are apart).
const QStringList &caixasCabecalhoEncomenda();
// The boxes editable at design time.
const QSet<QString> &caixasActivasEncomenda();

// Loads the defaults of supplier strCliente for an order of kind strCliFor
// ("F"; a customer's order "C" takes the design values). A failure is
// reported and ends the loading with what was loaded so far.
CabecalhoEncomendaEdi carregaCabecalhoEncomenda(const QString &strCliente, const QString &strObservacaoGeral,
                                                const QString &strGDataPrevistaEntrega, const QString &strCliFor);

// A delivery date-time typed by the user as "YYYY-MM-DD hh:mm" when it reads
// as a date or date-time; any other text as typed; blank stays blank.
QString normalizaDataHora(const QString &texto);

} // namespace wd::edi
