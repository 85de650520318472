/*
 * Loads a section's layout fields and draws the page header from them. Imprime_Cabecalho runs for
 * the first page and again at each page break, reading m_rsDocumento at its current row. The marks
 * for open or cancelled documents are drawn before the fields, and each step absorbs its own error
 * so that the rest of the header can still appear.
 */
#include "printing/layouts/print_doc_2004.h"

#include "core/session/session_state.h"
#include "platform/db/sql_quote.h"
#include "printing/device/c_printer.h"
#include "printing/layouts/erros_passados.h"
#include "printing/layouts/formulario_recursos.h"

namespace wd::printing::layouts {

std::vector<CampoLayout> PrintDoc_2004::camposDaSeccao(const QString &resto)
{
    std::vector<CampoLayout> campos;
    passaErro([&] {
        ado::Recordset rs;
        rs.Open(QStringLiteral("select * from pcampos With (NoLock) where codigodoc=") + db::sqlQuote(m_layout) + resto,
                gConnEmpresa(), m_tipoCursor, m_tipoLock > 0 ? m_tipoLock : ado::adLockReadOnly);
        campos = leCamposLayout(rs);
    });
    return campos;
}

void PrintDoc_2004::Imprime_Cabecalho(cPrinter &p, QString &Cambio)
{
    std::vector<CampoLayout> campos =
        camposDaSeccao(QStringLiteral(" and posdoc=0 order by tipo desc ,drawtype asc ,x,y,id "));
    // A layout without header fields, or a failed read of them, also gets no marks on the page.
    if (campos.empty())
        return;
    passaErro([&] { p.SetMargens(6.5, 6.5, 0, 7, 0, 0); });
    double largura = 0, altura = 0;
    passaErro([&] {
        largura = p.mX();
        altura = p.mY();
    });
    if (m_emAberto) {
        // Italic and underline stay as the device has them.
        passaErro([&] { p.PFont(QStringLiteral("Times New Roman"), 28, true); });
        passaErro([&] { p.PColor(12632256); });
        passaErro([&] { p.c(Variant(QStringLiteral("DOCUMENTO EXCLUSIVAMENTE")), altura / 2, 0.0, largura); });
        passaErro([&] { p.c(Variant(QStringLiteral("PARA USO INTERNO")), altura / 2 + 15, 0.0, largura); });
    }
    if (m_anulado) {
        passaErro([&] {
            const FormularioRecursos &recursos = formularioRecursos();
            // Without both resources the stamp is left out; the return leaves only this step and
            // the fields are still drawn.
            if (!recursos.picAnulado || !recursos.caixaAnulado)
                return;
            const QImage carimbo = recursos.picAnulado();
            const QSizeF caixa = recursos.caixaAnulado();
            qint16 indice = p.PNewImg(carimbo);
            // Half the box is taken from half the page to centre it: on a width of 210 with a box
            // 50 wide after conversion, the horizontal position is 80.
            p.PDrawImg(indice, altura / 2 - p.ConvertTWmm(caixa.height() / 2), largura / 2 - p.ConvertTWmm(caixa.width() / 2),
                       std::nullopt, std::nullopt, 6);
            if (recursos.unload)
                recursos.unload();
        });
    }
    for (CampoLayout &campo : campos) {
        const LugarCampo lugar{double(campo.y), double(campo.y), double(campo.y)};
        passaErro([&] { Imprime_Campo(p, campo, m_rsDocumento, Cambio, lugar, OrigemSeccao::Cabecalho); });
    }
}

} // namespace wd::printing::layouts
