-- Brindlemoor Talkback on a mono track of a headless Ardour session (the "None (Dummy)" backend):
-- Ardour's own sine generator before it, the transport rolling, and the companion (bmdev)
-- recording what arrives at "To BM Talkback". Lines for the test start with "BM|".
-- Environment: BM_ARDOUR_SESSION (new session folder), BM_BMDEV (the tool), BM_ARDOUR_OUT
-- (where the recordings go), BM_ARDOUR_PLUGIN_TYPE (VST3 or LV2) and BM_ARDOUR_PLUGIN (the
-- plug-in's name, or its URI for LV2).
local sessionDir = assert (os.getenv ("BM_ARDOUR_SESSION"))
local bmdev = assert (os.getenv ("BM_BMDEV"))
local outDir = assert (os.getenv ("BM_ARDOUR_OUT"))
local pluginType = assert (os.getenv ("BM_ARDOUR_PLUGIN_TYPE"))
local pluginId = assert (os.getenv ("BM_ARDOUR_PLUGIN"))

local function report (...)
	print ("BM|" .. table.concat ({ ... }, "|"))
end

local function fail (why)
	report ("error", why)
	if Session then close_session () end
	os.exit (1)
end

-- What the companion hears for a while, as a WAV file; Ardour keeps rolling meanwhile.
local function record (name, seconds)
	local command = string.format ("'%s' record 'To BM Talkback' '%s/%s.wav' --seconds %s > /dev/null 2>&1",
	                               bmdev, outDir, name, seconds)
	report ("recorded", name, tostring (os.execute (command) == true))
end

local function wait (seconds)
	ARDOUR.LuaAPI.usleep (math.floor (seconds * 1000000))
end

local function parameters (proc)
	local plugin = proc:to_insert ():plugin (0)
	local index = 0
	for port = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_is_control (port) and plugin:parameter_is_input (port) then
			local value = ARDOUR.LuaAPI.get_processor_param (proc, index, true)
			report ("parameter", index, plugin:parameter_label (port), string.format ("%.4f", value))
			index = index + 1
		end
	end
end

local function set (proc, index, value)
	report ("set", index, tostring (ARDOUR.LuaAPI.set_processor_param (proc, index, value)))
end

if not AudioEngine:set_backend ("None (Dummy)", "", "") then fail ("no Dummy backend") end
if not create_session (sessionDir, "talkback", 48000) then fail ("session not created") end

local track = Session:new_audio_track (1, 2, nil, 1, "Talkback", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true):front ()

local tone = ARDOUR.LuaAPI.new_luaproc (Session, "SinGen")
if tone:isnil () then fail ("Ardour's SinGen not found") end
ARDOUR.LuaAPI.set_processor_param (tone, 0, 1000) -- Hz
ARDOUR.LuaAPI.set_processor_param (tone, 1, -12)  -- dB
track:add_processor_by_index (tone, 0, nil, true)

local talkback = ARDOUR.LuaAPI.new_plugin (Session, pluginId, ARDOUR.PluginType[pluginType], "")
if talkback:isnil () then fail (pluginId .. " not found among Ardour's " .. pluginType .. " plug-ins") end
if track:add_processor_by_index (talkback, 1, nil, true) ~= 0 then fail ("the track refused the plug-in") end
report ("inserted", talkback:display_name ())
parameters (talkback)

if pluginType == "LV2" then
	-- An LV2 plug-in's parameters are properties, which Ardour's Lua does not set: auto-mute
	-- stays on, and it silences the talkback only while the transport rolls.
	wait (1.0)
	record ("tone", 2)

	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	wait (1.5)
	report ("rolling", tostring (Session:transport_rolling ()))
	record ("automuted", 1.5)
else
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	wait (1.5)
	report ("rolling", tostring (Session:transport_rolling ()))

	-- Auto-mute is on by default: while the transport rolls the companion hears nothing.
	record ("automuted", 1.5)

	-- Auto-mute off from Ardour: the tone flows once the bridge has primed.
	set (talkback, 0, 0)
	wait (1.0)
	record ("tone", 2)

	-- The input trim from Ardour while the transport rolls: -6 dB (normalised: 24 of 30 dB up).
	-- The companion hears the tone 6 dB lower once it has passed the ring.
	set (talkback, 1, 0.8)
	wait (1.0)
	record ("trimmed", 2)
end

parameters (talkback)
Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
wait (0.2)
close_session ()
report ("done")
