#pragma once

#include "platform/db/ado/field.h"
#include "service/listings/frm_listagem_ocorrencias.h"

#include <array>
#include <vector>

namespace wd::service {

// "Diário de Ocorrências": the occurrences registered in the period, one
// line each in the order of registration with the descriptions of their
// customer, pole, kinds and technician, the conclusion and, on a second
// line, the observations. Landscape, no totals.
class FrmImpDiarioOcorrencias : public FrmListagemOcorrencias {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmImpDiarioOcorrencias";
    static inline const QString Caption = QStringLiteral("Diário de Ocorrências");

    FrmImpDiarioOcorrencias();

    QString consulta() override;

protected:
    int ImprimeCabecalhoPagina() override;
    void iniciaCorrida(ado::Recordset &rs) override;
    void imprimeLinha(ado::Recordset &rs, int &y) override;

private:
    // The row's columns, looked up once a run.
    std::vector<ado::Field> m_campos;
    // The last date read from each date column and how it prints: rows in
    // the order of registration repeat their dates.
    struct DataMostrada {
        QString lida;
        QString mostrada;
    };
    std::array<DataMostrada, 2> m_datas;
};

} // namespace wd::service
