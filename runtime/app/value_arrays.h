// The registry of program-wide arrays of script values: arrays that live for
// the whole run (globals of the scripts and natives) register here so that
// the main window's closing can free their elements while the runtime that
// their values refer to (strings, assets) still exists.
#pragma once

namespace CppProject {

class ArrType;

// Adds the array to the registry; registering it again changes nothing. The
// array must stay alive until ReleaseValueArrays or UnregisterValueArray.
void RegisterValueArray(ArrType* array);
// Takes an array out of the registry (an array that goes away on its own).
void UnregisterValueArray(ArrType* array);
// Frees every registered array (each becomes empty: elements released, block
// freed) and empties the registry. GUI thread, with no script running.
void ReleaseValueArrays();
// How many arrays are registered now.
int RegisteredValueArrayCount();

}  // namespace CppProject
