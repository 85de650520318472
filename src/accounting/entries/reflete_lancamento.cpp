#include "accounting/entries/reflete_lancamento.h"

#include "accounting/templates/campos_template.h"
#include "core/errors/passo.h"
#include "rules/ravo/ravo.h"

#include <optional>

namespace wd::accounting {

void refleteLancamento(ado::Connection &conn, const EntradaReflexao &entrada, Currency valor,
                       TemplateReflexao &ramos, LancamentosRefletidos &lancamentos)
{
    AvisoFalhaTemplate aviso;
    const QString conta = Ravo::TiraPontos(entrada.contaOrigem);
    // The template is read once, with the list's joined columns: the tree
    // takes its rows, then the list takes them again from the first.
    std::optional<ado::Recordset> modelo;
    try {
        modelo = abreTemplateComIva(conn, conta, true);
    } catch (const std::exception &e) {
        aviso.falhou(e);
    }
    ado::Recordset *lido = modelo ? &*modelo : nullptr;
    // Its columns found once for both.
    std::optional<ColunasTemplate> colunas;
    if (lido) {
        colunas.emplace(*lido);
        ramos.CarregaRamosTemplate(*lido, *colunas, conta, valor, entrada.afecta);
    } else {
        ramos.CarregaRamosTemplate(nullptr, conta, valor, entrada.afecta);
    }
    for (const char *nivel : {"G", "O", "A"})
        ramos.AcertaDebitoCreditoRamos(QString::fromLatin1(nivel));
    ramos.AcertaSomaRamos();
    if (lido)
        wd::passo([&] {
            if (lido->RecordCount() > 0)
                lido->MoveFirst();
        });
    if (lido)
        lancamentos.CarregaLancamentosRefletidos(*lido, *colunas, entrada, ramos.Ramos());
    else
        lancamentos.CarregaLancamentosRefletidos(nullptr, entrada, ramos.Ramos());
    lancamentos.RecalculaAcertos();
    if (lido)
        wd::passo([&] { lido->Close(); });
}

} // namespace wd::accounting
