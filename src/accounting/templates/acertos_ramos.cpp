#include "core/errors/passo.h"
#include "accounting/templates/template_reflexao.h"
#include "accounting/templates/valores_reflexao.h"

namespace wd::accounting {

namespace acertos_ramos_cpp {

bool daNivel(const CRamo &ramo, const QString &nivel)
{
    const Nivel n = nivelDaConta(ramo.Conta());
    if (nivel == QLatin1String("G"))
        return n == Nivel::Geral;
    if (nivel == QLatin1String("O"))
        return n == Nivel::Orcamental;
    if (nivel == QLatin1String("A"))
        return n == Nivel::Analitica;
    return false;
}

} // namespace acertos_ramos_cpp

void TemplateReflexao::AcertaDebitoCreditoRamos(const QString &nivel)
{
    for (int no = 1; no <= m_arvore.count(); ++no)
        if (m_arvore.numeroFilhos(no) > 0)
            wd::passo([&] { acertaDebitoCredito(no, nivel); });
}

void TemplateReflexao::acertaDebitoCredito(int no, const QString &nivel)
{
    Currency debito, credito;
    int acerto = 0;
    for (int filho = m_arvore.primeiroFilho(no); filho; filho = m_arvore.proximoIrmao(filho)) {
        const CRamo &ramo = m_arvore.ramo(filho);
        if (!acertos_ramos_cpp::daNivel(ramo, nivel))
            continue;
        if (ramo.Afecta() == QLatin1String("D"))
            debito += ramo.Valor();
        else if (ramo.Afecta() == QLatin1String("C"))
            credito += ramo.Valor();
        if (ramo.TipoAcerto() == 3)
            acerto = filho;
    }
    if (!acerto || debito == credito)
        return;
    CRamo &ramo = m_arvore.ramo(acerto);
    const Currency diferenca = debito - credito;
    // A debit branch moves the debit sum onto the credit one, any other the
    // credit sum onto the debit one.
    ramo.setValor(ramo.Afecta() == QLatin1String("D") ? ramo.Valor() - diferenca : ramo.Valor() + diferenca);
    ramo.setValorAcerto(diferenca);
    recalculaFilhos(acerto);
}

void TemplateReflexao::AcertaSomaRamos()
{
    for (int no = 1; no <= m_arvore.count(); ++no)
        if (m_arvore.numeroFilhos(no) > 0)
            wd::passo([&] { acertaSoma(no); });
}

void TemplateReflexao::acertaSoma(int no)
{
    const Currency valorPai = m_arvore.valor(no);
    Currency soma;
    int acerto = 0;
    for (int filho = m_arvore.primeiroFilho(no); filho; filho = m_arvore.proximoIrmao(filho)) {
        const CRamo &ramo = m_arvore.ramo(filho);
        if (ramo.NaoSomaPai() != 0)
            continue;
        soma += ramo.Valor();
        if (ramo.TipoAcerto() == 1)
            acerto = filho;
    }
    if (!acerto || valorPai == soma)
        return;
    CRamo &ramo = m_arvore.ramo(acerto);
    const Currency diferenca = valorPai - soma;
    ramo.setValor(ramo.Valor() + diferenca);
    ramo.setValorAcerto(diferenca);
    recalculaFilhos(acerto);
}

void TemplateReflexao::RecalculaRamosFilhos(const QString &Path)
{
    if (const int no = m_arvore.no(Path))
        wd::passo([&] { recalculaFilhos(no); });
}

void TemplateReflexao::recalculaFilhos(int no)
{
    const CRamo &pai = m_arvore.ramo(no);
    for (int filho = m_arvore.primeiroFilho(no); filho; filho = m_arvore.proximoIrmao(filho)) {
        CRamo &ramo = m_arvore.ramo(filho);
        if (ramo.TipoAcerto() == 3) {
            ramo.setValor(ramo.Valor() + pai.ValorAcerto());
        } else {
            // The parent as it is, not rounded first.
            const Currency novo = arredondaValorReflexao(percentagemReflexao(pai.Valor(), ramo.PercReflex()));
            ramo.setValorAcerto(ramo.Valor() - novo);
            ramo.setValor(novo);
        }
        if (m_arvore.numeroFilhos(filho) > 0)
            recalculaFilhos(filho);
    }
}

} // namespace wd::accounting
