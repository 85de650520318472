#pragma once

#include "service/listings/frm_listagem_ocorrencias.h"

#include "platform/runtime/variant.h"

namespace wd::service {

// Minutes in one unit of a contract's time limit (TipoTempoIntervencao):
// "Minutos" 1, "Horas" 60, "Dias" 1440, "Semanas" 10080, "Mês" 43200;
// any other text, or Null, 1.
qint32 MinutosPorUnidade(const Variant &tipoTempo);

// "Estatisticas de Intervenções": six totals of the occurrences the filters
// select, on one portrait page: all, without and with products, the
// complaints, those whose technician arrived later than the contract
// allows, and those still pending.
class FrmImpEstatisticas : public FrmListagemOcorrencias {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmImpEstatisticas";
    static inline const QString Caption = QStringLiteral("Estatisticas de Intervenções");

    FrmImpEstatisticas();

    QString consulta() override;

protected:
    int ImprimeCabecalhoPagina() override;
    void iniciaCorrida(ado::Recordset &rs) override;
    void imprimeLinha(ado::Recordset &rs, int &y) override;
    void imprimeFecho(int y) override;

private:
    struct Totais {
        qint32 total = 0, semProdutos = 0, comProdutos = 0, reclamacoes = 0, foraDoLimite = 0, pendentes = 0;
    };
    // Whether the technician arrived later than the occurrence's contract allows.
    bool ultrapassouLimite(ado::Recordset &rs);

    Totais m_totais;
    int m_primeiraLinha = 56;
};

} // namespace wd::service
