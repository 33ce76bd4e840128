#pragma once
// The gamepad module's nineteen C functions, for whoever loads the module: one
// call polls up to four pads, the others read the last poll (buttons, triggers
// and sticks with dead zones, normalised values, directions and edges) and one
// sets the rumble motors.
//
// Pads are 0-3, sticks and triggers 0 (left) or 1 (right), buttons the bit
// numbers of PadButton (PadSource.h). An index outside those ranges answers 0
// and writes nothing, so a caller's slip never reaches past the tables.

#ifdef __cplusplus
extern "C" {
#endif

#define PK_GAMEPAD_API __attribute__((visibility("default")))

// Clears the connection flags of all four pads.
PK_GAMEPAD_API void GamepadInit(void);
// Polls all four pads and updates their records.
PK_GAMEPAD_API void GamepadUpdate(void);
// Nothing to release: the pads stay open for the life of the module.
PK_GAMEPAD_API void GamepadShutdown(void);
// Motor speeds 0..1 (left is the strong motor); reaches a pad that was ever connected.
PK_GAMEPAD_API void GamepadSetRumble(int pad, float left, float right);

PK_GAMEPAD_API int GamepadIsConnected(int pad);

PK_GAMEPAD_API int GamepadButtonDown(int pad, int button);
PK_GAMEPAD_API int GamepadButtonTriggered(int pad, int button);
PK_GAMEPAD_API int GamepadButtonReleased(int pad, int button);

// 0-255, and 0 at or below the threshold of 30.
PK_GAMEPAD_API int GamepadTriggerValue(int pad, int trigger);
// (value - 30) / 225 above the threshold, else 0.
PK_GAMEPAD_API float GamepadTriggerLength(int pad, int trigger);
PK_GAMEPAD_API int GamepadTriggerDown(int pad, int trigger);
PK_GAMEPAD_API int GamepadTriggerTriggered(int pad, int trigger);
PK_GAMEPAD_API int GamepadTriggerReleased(int pad, int trigger);

// Raw position, y up; 0 and 0 inside the dead zone.
PK_GAMEPAD_API void GamepadStickXY(int pad, int stick, int* x, int* y);
// How far beyond the dead zone, 0..1.
PK_GAMEPAD_API float GamepadStickLength(int pad, int stick);
// Raw position / 32767.
PK_GAMEPAD_API void GamepadStickNormXY(int pad, int stick, float* x, float* y);
// atan2(y, x) in radians.
PK_GAMEPAD_API float GamepadStickAngle(int pad, int stick);
// 0 none, 1 up, 2 down, 3 left, 4 right.
PK_GAMEPAD_API int GamepadStickDir(int pad, int stick);
PK_GAMEPAD_API int GamepadStickDirTriggered(int pad, int stick, int direction);

#ifdef __cplusplus
}
#endif
