// One-word messages: a mailbox per process.
#pragma once
#include <cstdint>

int16_t msg_send(int16_t pid, int16_t msg);
int16_t msg_send_force(int16_t pid, int16_t msg);
int16_t msg_send_quiet(int16_t pid, int16_t msg);
int16_t msg_receive();
int16_t msg_clear();
