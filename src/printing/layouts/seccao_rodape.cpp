#include "printing/layouts/print_doc_2004.h"

#include "core/session/session_state.h"
#include "platform/db/sql_quote.h"
#include "printing/device/c_printer.h"
#include "printing/layouts/erros_passados.h"

namespace wd::printing::layouts {

void PrintDoc_2004::Imprime_Rodape(cPrinter &p, QString &Cambio, qint32 deslocamento)
{
    // 0, or a column that cannot be read, keeps the footer at its own
    // positions; any other value (NULL too) follows the last line of lines A.
    bool segue = false;
    passaErro([&] {
        ado::Recordset rs;
        rs.Open(QStringLiteral("select * from pdocumentos With (NoLock) where codigo=") + db::sqlQuote(m_layout),
                gConnEmpresa(), m_tipoCursor, m_tipoLock > 0 ? m_tipoLock : ado::adLockReadOnly);
        const Variant v = rs(QStringLiteral("SemQuebraPagina")).Value();
        segue = v.isNull() || v.toDouble() != 0.0;
    });
    if (!segue)
        deslocamento = 0;
    std::vector<CampoLayout> campos =
        camposDaSeccao(QStringLiteral(" and posdoc=2 order by tipo desc,drawtype asc,x,y,id "));
    if (campos.empty())
        return;
    passaErro([&] { m_rsDocumento2.MoveFirst(); });
    for (CampoLayout &campo : campos) {
        campo.y = qint16(campo.y + deslocamento);
        campo.y1 = qint16(campo.y1 + deslocamento);
        if (campo.drawtype == 2)
            campo.y2 = qint16(campo.y2 + deslocamento);
        const LugarCampo lugar{double(campo.y), double(campo.y), double(campo.y)};
        passaErro([&] { Imprime_Campo(p, campo, m_rsDocumento2, Cambio, lugar, OrigemSeccao::Rodape); });
    }
}

} // namespace wd::printing::layouts
