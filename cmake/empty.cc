// Intentionally empty: a target that only holds precompiled headers.
