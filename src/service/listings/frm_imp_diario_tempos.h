#pragma once

#include "platform/db/ado/field.h"
#include "service/listings/frm_listagem_ocorrencias.h"

#include <array>
#include <vector>

namespace wd::service {

// "Diário de Intervenções": one line per occurrence with its poles, the
// technician, the kilometres there and back and the duration of each leg of
// the technician's trip, then the products the intervention installed at
// the customer's pole and those it removed. Landscape, no totals.
class FrmImpDiarioTempos : public FrmListagemOcorrencias {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmImpDiarioTempos";
    static inline const QString Caption = QStringLiteral("Diário de Intervenções");

    FrmImpDiarioTempos();

    QString consulta() override;

protected:
    int ImprimeCabecalhoPagina() override;
    void iniciaCorrida(ado::Recordset &rs) override;
    void imprimeLinha(ado::Recordset &rs, int &y) override;

private:
    void imprimeProdutos(const QString &numProcesso, const QString &polo, int &y);
    // Before a product line: a new page when y has reached the jump line.
    void continuaNaPagina(int &y);

    // The edges of the five time bands, mm (index 0 unused).
    std::array<qint16, 7> m_bandas{};
    std::vector<ado::Field> m_campos;
};

} // namespace wd::service
