#pragma once

// Registers every game component and record type with the engine's registry. Idempotent.
void RegisterGameTypes();
