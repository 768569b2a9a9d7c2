#include "Runtime/Player/PlayerClasses.h"

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Player/PreloadOperations.h"

void RegisterPlayerClasses() {
  RegisterWrittenClass<PreloadData>();
}
