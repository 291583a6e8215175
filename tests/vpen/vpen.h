// Placeholder until the virtual pen is built.
#pragma once
