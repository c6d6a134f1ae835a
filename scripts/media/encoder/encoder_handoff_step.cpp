// The hand-over to the background encoder, one step a frame: the watch that
// restarts an encoder while sent jobs wait, then one pending send request
// once a frame has shown the overlay. Requests come only from the export
// popups' "send to encoder" and the render queue, and the watch starts only
// when a hand-over sent a job; until those exist the request list stays
// empty, the watch idle, and the step has nothing to do. Sending is the
// encoder area's work, which this program does not have yet: a pending
// request or a running watch is a fatal error naming the script.
#include "scripts/media/encoder/encoder_state.h"

#include "project/objects/app_instance.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void encoder_handoff_step() {
    app& a = AppFor("encoder_handoff_step");
    const bool requests = a.encoder_requests > 0 && ds_list_size(a.encoder_requests) > 0;
    if (encoderState.watchUntil != 0 || (requests && encoderState.handoffDrawn))
        FatalError(QStringLiteral("encoder_handoff_step: the hand-over to the encoder is not part of this program yet"));
}

ZB_SCRIPT(encoder_handoff_step);

}  // namespace CppProject
