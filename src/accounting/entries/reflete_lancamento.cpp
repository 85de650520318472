#include "accounting/entries/reflete_lancamento.h"

#include "rules/ravo/ravo.h"

namespace wd::accounting {

void refleteLancamento(ado::Connection &conn, const EntradaReflexao &entrada, Currency valor,
                       TemplateReflexao &ramos, LancamentosRefletidos &lancamentos)
{
    AvisoFalhaTemplate aviso;
    ramos.CarregaRamosTemplate(conn, Ravo::TiraPontos(entrada.contaOrigem), valor, entrada.afecta, aviso);
    for (const char *nivel : {"G", "O", "A"})
        ramos.AcertaDebitoCreditoRamos(QString::fromLatin1(nivel));
    ramos.AcertaSomaRamos();
    lancamentos.CarregaLancamentosRefletidos(conn, entrada, ramos.Ramos(), aviso);
    lancamentos.RecalculaAcertos();
}

} // namespace wd::accounting
