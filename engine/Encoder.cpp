/*
 * Gives a new job its idle state and zeroed settings, and settles how a stopped one ends.
 */
#include "engine/Encoder.h"

#include <string.h>

CEncoder::CEncoder() : m_progress(0.0f), m_state(kEncoderIdle)
{
    memset(&m_settings, 0, sizeof(m_settings));
}

CEncoder::~CEncoder() = default;

void CEncoder::MarkStoppedUnlessEnded()
{
    EncoderState state = m_state;
    // A failed exchange reloads state, so a final state the worker sets meanwhile ends the loop
    // and is kept.
    while (!IsFinalEncoderState(state) && !m_state.compare_exchange_weak(state, kEncoderStopped))
    {
    }
}
