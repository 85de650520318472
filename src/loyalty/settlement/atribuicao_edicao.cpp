#include "loyalty/settlement/atribuicao.h"
#include "loyalty/settlement/atribuicao_detalhe.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"

namespace wd::loyalty {

using namespace ravo_pricing;

void Atribuicao::ClicaIvaPagar(int linha)
{
    if (lvmIvasPagar.vazia())
        return;
    lvmIvasPagar.selecciona(linha);
    txtIncidencia = lvmIvasPagar.valor(QStringLiteral("Incidencia"));
    txtMontante = lvmIvasPagar.valor(QStringLiteral("Montante"));
}

void Atribuicao::SaiIncidencia()
{
    const Currency taxa = valorDe(lvmIvasPagar.valor(QStringLiteral("TaxaIva")));
    Currency incidencia = valorDe(txtIncidencia);
    if (chkIvaIncluido)
        incidencia = cur(dbl(incidencia) / (dbl(taxa) / 100 + 1));
    incidencia = arredonda(incidencia, 1);
    const Currency montante = arredonda(cur(dbl(incidencia) * (dbl(taxa) / 100)), 3);
    txtIncidencia = formata(incidencia);
    txtMontante = formata(montante);
}

void Atribuicao::SaiMontante() { txtMontante = formata(arredonda(valorDe(txtMontante), 3)); }

bool Atribuicao::ActualizarValores()
{
    if (lvmIvasPagar.vazia())
        return false;
    const Currency incidencia = valorDe(txtIncidencia);
    const Currency montante = valorDe(txtMontante);
    if (incidencia < Currency() || montante < Currency()) {
        forms::msgBox(QStringLiteral("Não pode conter valores negativos!"), forms::vbExclamation);
        return false;
    }
    const int posicao = lvmIvasPagar.seleccionada();
    const QString codigo = lvmIvasPagar.valor(QStringLiteral("TabIva"));
    const auto primeiraDoCodigo = [&](const ListaCampos &lista) {
        for (int i = 1; i <= lista.count(); ++i)
            if (lista.valor(QStringLiteral("TabIva"), i) == codigo)
                return std::pair{valorDe(lista.valor(QStringLiteral("Incidencia"), i)),
                                 valorDe(lista.valor(QStringLiteral("Montante"), i))};
        return std::pair{Currency(), Currency()};
    };
    const auto [lancadaIncidencia, lancadoMontante] = primeiraDoCodigo(lvmIvasLanc);
    const auto [pagaIncidencia, pagoMontante] = primeiraDoCodigo(lvmIvasPago);
    const auto recusa = [this](const QString &texto, Currency admissivel) {
        forms::msgBox(texto + QStringLiteral("\r\nValor: ") + formata(admissivel), forms::vbExclamation);
        return false;
    };
    if (incidencia > lancadaIncidencia - pagaIncidencia)
        return recusa(QStringLiteral("Não pode ultrapassar a incidência!"), lancadaIncidencia - pagaIncidencia);
    if (montante > lancadoMontante - pagoMontante)
        return recusa(QStringLiteral("Não pode ultrapassar o Montante de Iva!"), lancadoMontante - pagoMontante);
    const QString tipo = lvmDocumentos.valor(QStringLiteral("Tipo"));
    const QString numero = lvmDocumentos.valor(QStringLiteral("Numero"));
    const QString ano = lvmDocumentos.valor(QStringLiteral("Data")).left(4);
    const bool gravou = passo(QStringLiteral("Actualizar Valores"), [&] {
        executa(connGravacao,
                QStringLiteral("Update AtribuiIvaCaixa set Incidencia=%1,Montante=%2 where Tipo0=? and Num0=? and "
                               "Ano0=? and Tipo1=? and Num1=? and Ano1=? and TabIva=? and Processado='N' and "
                               "Utilizador=?")
                    .arg(incidencia.toString(), montante.toString()),
                {strTipoAtrib, strNumeroAtrib, strAnoAtrib, tipo, numero, ano, codigo, gUtilizador()});
    });
    corre();
    try {
        CarregarDocumento();
    } catch (const std::exception &) {
        // A reload that fails leaves the lists as they were read.
    }
    corre();
    if (!lvmIvasPagar.vazia())
        lvmIvasPagar.selecciona(posicao);
    ClicaIvaPagar();
    return gravou;
}

bool Atribuicao::RecalcularValores()
{
    // Rolled back, the rows are those of before: so is what the window shows.
    const Atribuicao antes = *this;
    for (ListaCampos *l :
         {&lvmDocumentos, &lvmIvasLanc, &lvmIvasPago, &lvmIvasPendentes, &lvmIvasPagar, &lvmIvasTotal})
        l->limpa();
    const bool feito = passo(QStringLiteral("Recalcular Valores"), [this] {
        carregaDeNovo();
    });
    if (!feito) {
        *this = antes;
        return false;
    }
    corre();
    try {
        CarregarDocumento();
    } catch (const std::exception &) {
    }
    return feito;
}

} // namespace wd::loyalty
