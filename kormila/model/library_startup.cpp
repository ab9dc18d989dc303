// The library's start and end: each unit's start-up in a fixed order when the
// library is loaded, and the tables freed when it is unloaded.
#include "analysis_commands.h"
#include "computation.h"
#include "creation_engine.h"
#include "figure_backup.h"
#include "figure_text_writer.h"
#include "instance_channel.h"
#include "interpreter.h"
#include "random_source.h"
#include "registry.h"
#include "templates.h"
#include "undo_store.h"

namespace kormila {

namespace {

// Every unit reached here keeps its state in constant-initialised globals or
// function-local statics, so the order of the other files' initialisers does
// not matter.
__attribute__((constructor)) void DebutBibliotheque() {
    InitialiseHasardHeure();
    InitUniteModeles();
    InitUniteCalcul();
    VideListeFigures();
    InitUniteAnalyse();
    InitUniteTexteFigure();
    InitUniteInterprete();
    InitFrigo();
    InitUniteSauvegarde();
    InitUniteCreation();
    InitUniteRegistre();
}

// Runs after the statics are destroyed (the template tables go with them): only
// the channel's socket, kept in plain storage, is left to remove.
__attribute__((destructor)) void FinBibliotheque() {
    FermeEcoute();
}

} // namespace

} // namespace kormila
