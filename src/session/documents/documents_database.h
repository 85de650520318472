#pragma once

// The company's documents database ("Pravenor" + code + "_Docs"): archived
// document records (HistDocBin), their attached files (HistDocBinDocs) and
// the two procedures that write them.

#include <QString>

namespace wd::db {
class EmbeddedEngine;
}

namespace wd::session {

// Creates the session company's documents database when missing (its files
// beside the company database's) and brings its tables, indexes and
// procedures to the current schema; run again it changes only what is
// missing, fills the NULLs and re-creates the procedures. Shows nothing of
// its own and passes every failing statement over; needs gConnEmpresa open.
void CriaBaseDadosDocumentos();

// InsertUpdateHistDocBin and InsertUpdateHistDocBinDocs as native procedures
// of an embedded engine (a real server gets them by CREATE PROCEDURE).
void registaProcedimentosDocumentos(wd::db::EmbeddedEngine &engine);

// The CREATE PROCEDURE texts run on a real server.
QString textoInsertUpdateHistDocBin();
QString textoInsertUpdateHistDocBinDocs();

// Makes Ravo::Abre_Connexao_DocumentosBin create a missing documents
// database with CriaBaseDadosDocumentos, and adds the two procedures to the
// embedded engines the program makes from then on (startup's
// instalaProcedimentos).
void instalaBaseDadosDocumentos();

} // namespace wd::session
