#include "accounting/templates/campos_template.h"
#include "core/errors/passo.h"
#include "accounting/templates/template_reflexao.h"
#include "accounting/templates/valores_reflexao.h"

#include "platform/db/ado/recordset.h"

namespace wd::accounting {

void TemplateReflexao::CarregaRamosTemplate(ado::Connection &conn, const QString &contaPrincipal, Currency valor,
                                            const QString &afectaEntrada, AvisoFalhaTemplate &aviso)
{
    ado::Recordset rs;
    try {
        rs = abreTemplate(conn, contaPrincipal);
    } catch (const std::exception &e) {
        aviso.falhou(e);
        CarregaRamosTemplate(nullptr, contaPrincipal, valor, afectaEntrada);
        return;
    }
    CarregaRamosTemplate(&rs, contaPrincipal, valor, afectaEntrada);
    wd::passo([&] { rs.Close(); });
}

void TemplateReflexao::CarregaRamosTemplate(ado::Recordset *modelo, const QString &contaPrincipal, Currency valor,
                                            const QString &afectaEntrada)
{
    if (!modelo) {
        carregaRaiz(contaPrincipal, valor, afectaEntrada);
        return;
    }
    CarregaRamosTemplate(*modelo, ColunasTemplate(*modelo), contaPrincipal, valor, afectaEntrada);
}

void TemplateReflexao::CarregaRamosTemplate(ado::Recordset &modelo, const ColunasTemplate &colunas,
                                            const QString &contaPrincipal, Currency valor,
                                            const QString &afectaEntrada)
{
    carregaRaiz(contaPrincipal, valor, afectaEntrada);
    try {
        while (!modelo.Eof()) {
            carregaRamo(colunas, afectaEntrada);
            modelo.MoveNext();
        }
    } catch (const std::exception &) {
        // rows that cannot be read end the loading with what was built
    }
}

void TemplateReflexao::carregaRaiz(const QString &contaPrincipal, Currency valor, const QString &afectaEntrada)
{
    m_ramos = CCRamos();
    m_arvore.clear();
    const QString raiz = QStringLiteral("\\") + contaPrincipal;
    std::shared_ptr<CRamo> ramoRaiz = m_ramos.add(raiz, valor, QString(), contaPrincipal, Currency());
    ramoRaiz->setAfecta(afectaEntrada);
    m_arvore.adicionaRaiz(raiz, ramoRaiz);
}

void TemplateReflexao::carregaRamo(const ColunasTemplate &rs, const QString &afectaEntrada)
{
    const QString path = rs.texto(ColunaTemplate::Path);
    const QString pathRelative = rs.texto(ColunaTemplate::PathRelative);
    // A row whose parent was not loaded before it, and a path loaded already,
    // add nothing; the descendants of a skipped row find no parent either.
    const qint16 pai = m_ramos.Find(pathRelative);
    if (pai == -1 || m_ramos.Find(path) != -1)
        return;
    const CRamo &ramoPai = m_ramos.Item(pai);
    const Currency percentagem = rs.dinheiro(ColunaTemplate::PercReflex);
    Currency valor;
    wd::passo([&] {
        valor = arredondaValorReflexao(percentagemReflexao(arredondaValorReflexao(ramoPai.Valor()), percentagem));
    });
    std::shared_ptr<CRamo> ramo =
        m_ramos.add(path, valor, pathRelative, rs.texto(ColunaTemplate::Contacp), percentagem, path);
    wd::passo([&] { ramo->setTipoAcerto(rs.inteiro(ColunaTemplate::Acerto1)); });
    wd::passo([&] { ramo->setNaoSomaPai(rs.inteiro(ColunaTemplate::NaoSomaPai)); });
    ramo->setAfecta(ladoDoRamo(rs.texto(ColunaTemplate::Afecta), afectaEntrada));
    m_arvore.adicionaFilho(m_arvore.no(ramoPai.Path()), path, ramo);
}

} // namespace wd::accounting
