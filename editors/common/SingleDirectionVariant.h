#pragma once

// How the editors of the four single-direction plug-ins differ in their look.
struct SingleDirectionVariant
{
    const char* title;
    const char* background; // embedded PNG data of the window background
    int backgroundSize;
    int captionX; // where ON/OFF follows the toggle's caption in the background
    const char* toggleParameterId;
};

namespace SingleDirectionVariants
{
extern const SingleDirectionVariant send;
extern const SingleDirectionVariant receive;
extern const SingleDirectionVariant talkbackSend;
extern const SingleDirectionVariant talkbackReceive;
} // namespace SingleDirectionVariants
